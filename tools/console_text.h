#pragma once

// What solve-trace writes to a Windows console. The program's text is UTF-8;
// a console shows bytes in its own code page (932 on a Japanese Windows),
// where UTF-8 comes out garbled, so the text goes to a console as UTF-16
// through the console's own call, which shows it right in any code page.
// Output to a file or a pipe stays the UTF-8 bytes it always was.

#include <cstddef>
#include <string>
#include <string_view>

namespace tools {

// UTF-8 bytes, arriving in pieces of any length, as UTF-16 for a console.
// A character split between two pieces comes out whole with the second; a
// byte that cannot start or continue a character is shown as U+FFFD. Control
// characters but the tab and the line feed are shown as their pictures
// (U+2400 to U+241F, U+2421): a carriage return in a message quoting the
// input would otherwise send the console's cursor back over the message.
class ConsoleTextDecoder {
 public:
  std::u16string Take(std::string_view bytes);
  // The rest of an unfinished character, as U+FFFD.
  std::u16string Finish();

 private:
  std::string pending_;
};

// On Windows, where standard output or standard error is a console, routes
// what the program writes there through a ConsoleTextDecoder to the console,
// up to the program's exit; elsewhere, and where both are redirected, does
// nothing. Call before the first write.
void WriteConsolesAsUtf16();

}  // namespace tools

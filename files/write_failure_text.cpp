/*
 * Builds the Japanese message for a failed save: describeFailure puts the path in front of the
 * reason that DescribeReason picks. The failure's kind decides the reason where it can, and the
 * system's error number decides the rest.
 */
#include <cerrno>

#include "files/checked_writer.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace files {

std::string DescribeReason(WriteFailure::Kind kind, int system_error) {
  using Kind = WriteFailure::Kind;
  switch (kind) {
    case Kind::kDiskFull:
      return "ディスクがいっぱいです";
    case Kind::kTooLarge:
      return "ファイルが大きすぎます (この場所に書ける大きさを超えています)";
    case Kind::kNameTooLong:
      return "名前が長すぎます";
    case Kind::kNotPermitted:
      return "書き込みが許可されていません";
    case Kind::kReadOnly:
      return "読み取り専用の場所です";
    case Kind::kIsFolder:
      return "同じ名前のフォルダーがあります";
    case Kind::kNoFolder:
      return "フォルダーがありません";
    case Kind::kNotFound:
      return "ファイルがありません";
    case Kind::kIsLink:
      // ELOOP separates a refusal to write to a link from a link that could not be followed.
      return system_error == ELOOP ? "シンボリックリンクには書き込みません"
                                   : "シンボリックリンクをたどれません";
    case Kind::kChangedOnDisk:
      return "開いた後に、ほかのプログラムがファイルを変更しました";
    // Leaves the switch for the checks by error number below.
    case Kind::kOther:
      break;
  }
#ifdef _WIN32
  // The number is compared with Windows error codes here and with errno values elsewhere.
  if (system_error == ERROR_SHARING_VIOLATION || system_error == ERROR_LOCK_VIOLATION) {
    return "ほかのプログラムがファイルを使っています";
  }
#else
  if (system_error == EIO) return "ディスクの読み書きに失敗しました";
  if (system_error == EBUSY || system_error == ETXTBSY)
    return "ほかのプログラムがファイルを使っています";
#endif
  return "書き込みに失敗しました (システムのエラー番号 " + std::to_string(system_error) + ")";
}

std::string describeFailure(const WriteFailure& failure) {
  return "「" + failure.path +
         "」に保存できません: " + DescribeReason(failure.kind, failure.systemError);
}

}  // namespace files

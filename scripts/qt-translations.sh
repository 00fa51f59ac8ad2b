#!/usr/bin/env bash
# Qt's own texts for the Windows packages (qtbase_*.qm: Qt's dialogs and
# buttons in the user's language), built with the host's lrelease from
# Debian's qt6-translations source (the version of the host's
# qt6-translations-l10n), so that the sources archive holds the source of
# exactly what is shipped. A .qm file is the same on every platform. Cached
# like the libraries (scripts/mingw-cache.sh); seconds to build.
#   scripts/qt-translations.sh          builds them if needed, then prints the folder
#   scripts/qt-translations.sh --key    prints the cache folder without building
# The folder has translations/qtbase_*.qm.
set -euo pipefail
root=$(realpath "$(dirname "$0")/..")
source "$root/scripts/mingw-cache.sh"

translations_source=$(installed_source qt6-translations-l10n qt6-translations)
lrelease=/usr/lib/qt6/bin/lrelease
if [ ! -x "$lrelease" ]; then
  echo "qt-translations: $lrelease is missing (Debian's qt6-l10n-tools)" >&2
  exit 1
fi

folder=$(mingw_cache_folder qt-translations "$translations_source" \
  "qtbase_*.ts $(dpkg-query -W -f='${Package} ${Version}' qt6-l10n-tools)")
build_translations() {
  local prefix=$1 work=$2
  local source ts
  source=$(mingw_cache_source "$translations_source" "$work")
  mkdir -p "$prefix/translations"
  for ts in "$source"/translations/qtbase_*.ts; do
    "$lrelease" -silent "$ts" -qm "$prefix/translations/$(basename "${ts%.ts}").qm"
  done
}

mingw_cache_main "$folder" build_translations "$@"

#pragma once
// File dialog filters: the program writes them in the Windows bar-separated form
// ("NMEA File(*.nmea) |*.nmea||": description, patterns, ..., ending in "||"); Qt takes a list of
// "Description (pattern pattern)".

#include <QString>
#include <QStringList>
#include <string_view>

namespace kemlog::platform::qt {

// One Qt filter per description and pattern pair; patterns separated by ';' become blank separated.
// A description that already ends in its patterns in brackets is kept as it is. A pair missing its
// pattern is dropped; a filter without any pair gives an empty list.
QStringList FileDialogFilters(std::string_view barSeparated);
// The suffix a save dialog adds: "*.nmea" and ".nmea" give "nmea".
QString DefaultSuffix(std::string_view extension);

}  // namespace kemlog::platform::qt

/*
 * Turns the program's bar-separated filter text into Qt's filter list and a save dialog's default
 * suffix. SplitAtBars cuts the text at every '|', keeping empty parts; FileDialogFilters then
 * reads the parts in description and pattern pairs.
 */
#include "platform/qt/qt_file_filters.h"

#include <vector>

namespace kemlog::platform::qt {

namespace {

std::vector<std::string_view> SplitAtBars(std::string_view text) {
  std::vector<std::string_view> parts;
  // The <= keeps empty parts: "a||" gives "a", "", "", and empty text gives one empty part.
  for (size_t start = 0; start <= text.size();) {
    const size_t bar = text.find('|', start);
    const size_t end = bar == std::string_view::npos ? text.size() : bar;
    parts.push_back(text.substr(start, end - start));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  return parts;
}

QString Trimmed(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed();
}

}  // namespace

QStringList FileDialogFilters(std::string_view barSeparated) {
  const std::vector<std::string_view> parts = SplitAtBars(barSeparated);
  QStringList filters;
  // An odd part left at the end is ignored. "NMEA File(*.nmea) |*.nmea||" gives the pairs ("NMEA
  // File(*.nmea) ", "*.nmea") and ("", ""); the first is kept as its own description, the second
  // is dropped.
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    const QString description = Trimmed(parts[i]);
    QString patterns = Trimmed(parts[i + 1]);
    if (patterns.isEmpty()) continue;
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    const QString bracketed = QLatin1Char('(') + patterns + QLatin1Char(')');
    if (description.endsWith(bracketed)) {
      filters << description;
    } else {
      filters << (description.isEmpty() ? bracketed : description + QLatin1Char(' ') + bracketed);
    }
  }
  return filters;
}

QString DefaultSuffix(std::string_view extension) {
  QString suffix = Trimmed(extension);
  while (suffix.startsWith(QLatin1Char('*')) || suffix.startsWith(QLatin1Char('.'))) suffix.remove(0, 1);
  return suffix;
}

}  // namespace kemlog::platform::qt

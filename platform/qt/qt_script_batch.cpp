#include "platform/qt/qt_script_batch.h"

#include <cstdio>
#include <string_view>

namespace kemlog::platform::qt {

namespace {

// Appends `text` as a JavaScript string literal in double quotes. Bytes other than the escaped ones
// are copied, so UTF-8 text stays UTF-8.
void AppendStringLiteral(std::string& out, std::string_view text) {
  out += '"';
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    } else if (text.substr(i, 3) == "\xE2\x80\xA8" || text.substr(i, 3) == "\xE2\x80\xA9") {
      // The line and paragraph separators end a line inside a literal for older script engines.
      out += text[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
      i += 2;
    } else {
      out += c;
    }
  }
  out += '"';
}

}  // namespace

std::string ScriptBatch(const std::vector<std::string>& calls) {
  // Indirect eval runs each text as a script of its own in the global scope: a syntax error or a
  // thrown exception ends that text only, the catch keeps it from reaching the page's error handler.
  // Pasting the texts into one script, each in a try block, runs about twice as fast, but then one
  // syntax error loses every call of the batch. Eval needs a document whose content security policy
  // allows it; the program's pages declare none.
  std::string script =
      "(function (calls) {\n"
      "  for (var i = 0; i < calls.length; i++) {\n"
      "    try { (0, eval)(calls[i]); } catch (e) {}\n"
      "  }\n"
      "})([\n";
  for (const std::string& call : calls) {
    AppendStringLiteral(script, call);
    script += ",\n";
  }
  script += "]);\n";
  return script;
}

}  // namespace kemlog::platform::qt

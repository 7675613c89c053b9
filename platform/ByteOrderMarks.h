// The marks by which a document tells its encoding (RFC 3629, 6, and RFC 2781, 3.2).
#pragma once

#include <string_view>

namespace orvane {

inline bool startsWithUTF16Mark(std::string_view bytes) {
  return bytes.starts_with("\xFE\xFF") || bytes.starts_with("\xFF\xFE");
}

inline std::string_view withoutUTF8Mark(std::string_view bytes) {
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  return bytes.substr(bytes.starts_with(kMark) ? kMark.size() : 0);
}

}  // namespace orvane

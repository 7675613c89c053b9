#include "platform/HTTPBodySource.h"

#include <string_view>

namespace orvane {

HTTPBodySource HTTPBodySource::withData(Data data) {
  const std::uint64_t length = data.size();
  return {length, [data = std::move(data)](std::uint64_t position, std::span<char> buffer) -> std::size_t {
            const std::string_view bytes = data.view();
            return position < bytes.size() ? bytes.copy(buffer.data(), buffer.size(), position) : 0;
          }};
}

}  // namespace orvane

#include <OrvaneKit/Comments/QVComment.h>
#include <OrvaneKit/Support/QVUtilities.h>

namespace orvane {

QVComment::QVComment(std::optional<std::string> body)
    : _identifier(QVUtilities::_createGuid()), _body(std::move(body)) {}

std::shared_ptr<QVComment> QVComment::commentWithBody(std::optional<std::string> body) {
  return std::make_shared<QVComment>(std::move(body));
}

std::optional<Date> QVComment::dateOf(double seconds) {
  return seconds > 0 ? std::optional(Date(seconds)) : std::nullopt;
}

}  // namespace orvane

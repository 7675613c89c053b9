// What the handles of protocol handlers and of invocations have in common. Each `Ref` points to a struct whose
// `object` is a `QV_WSSerializerBase`.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <OrvaneKit/webservices/Types.h>

namespace orvane {

/// `procedure` with the handle as its first argument. It does not keep the handle, which keeps it.
template <typename Opaque, typename Procedure>
auto boundToHandle(const std::shared_ptr<Opaque>& handle, Procedure procedure) {
  return [weak = std::weak_ptr(handle), procedure = std::move(procedure)](auto&&... arguments) {
    return procedure(weak.lock(), std::forward<decltype(arguments)>(arguments)...);
  };
}

template <typename Ref>
void addSerializationOverrideTo(const Ref& handle, ZRTypeID type, SerializationOverride<Ref> procedure) {
  if (handle && procedure) handle->object->addSerializationOverride(type, boundToHandle(handle, std::move(procedure)));
}

template <typename Ref>
void addDeserializationOverrideTo(const Ref& handle, std::optional<std::string> namespaceName, std::string elementName,
                                  DeserializationOverride<Ref> procedure) {
  if (!handle || !procedure) return;
  handle->object->addDeserializationOverride(std::move(namespaceName), std::move(elementName),
                                             boundToHandle(handle, std::move(procedure)));
}

}  // namespace orvane

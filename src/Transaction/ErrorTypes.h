#pragma once

#include <optional>

#include <OrvaneKit/async/OrvaneKitTQError.h>

namespace orvane {

/// The error type that the HTTP status of a failure stands for; `kQVErrorGeneral` when the status tells nothing.
int errorTypeOfHTTPStatus(int status);

/// The same, but the error decides where the status does not.
int errorTypeOf(int status, const std::optional<OrvaneKitTQError>& error);

}  // namespace orvane

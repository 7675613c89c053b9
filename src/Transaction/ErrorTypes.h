#pragma once

namespace orvane {

/// The error type that the HTTP status of a failure stands for; `kQVErrorGeneral` when the status tells nothing.
int errorTypeOfHTTPStatus(int status);

}  // namespace orvane

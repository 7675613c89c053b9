#pragma once

/// Marks a class or function as part of the shared library's interface. Everything else is hidden.
#define ORVANE_EXPORT __attribute__((visibility("default")))

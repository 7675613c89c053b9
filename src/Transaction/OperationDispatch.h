// What the issuers of transactions share.
#pragma once

#include <memory>

#include <OrvaneKit/Transaction/QVTransaction.h>

namespace orvane {

/// Runs `request` on the calling thread, without handlers, and answers its finished transaction.
QVTransactionRef runNow(std::shared_ptr<OrvaneKitTQOperation> request);

/// Makes the body of a successful reply the result.
void _getRequestPostHandler(QVTransaction& transaction);

}  // namespace orvane

// Carrying a file, or a folder with all that it holds, between the local file system and the disk.
//
// Both calls block. They answer whether all of it has arrived, or throw `std::system_error` for a failure on the local
// side; either way, a transfer that fails takes back what it has made.
#pragma once

#include <string>
#include <string_view>

namespace orvane {

class QVVelloxSession;

/// The caller has made sure that nothing is at `diskPath`.
bool _uploadPath(QVVelloxSession& disk, const std::string& localPath, std::string_view diskPath);

/// Fails when something is at `localPath`.
bool _downloadPath(QVVelloxSession& disk, const std::string& diskPath, const std::string& localPath);

}  // namespace orvane

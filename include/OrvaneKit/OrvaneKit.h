// Everything that OrvaneKit offers to applications.
#pragma once

#include <OrvaneKit/Support/Base64.h>
#include <OrvaneKit/Support/CollectionAdditions.h>
#include <OrvaneKit/Support/MD5.h>
#include <OrvaneKit/Support/QVFileData.h>
#include <OrvaneKit/Support/QVUtilities.h>
#include <OrvaneKit/Support/SourceID.h>
#include <OrvaneKit/Support/StringAdditions.h>
#include <OrvaneKit/Support/URLAdditions.h>
#include <OrvaneKit/async/ErrorDomains.h>
#include <OrvaneKit/async/OrvaneKitTQAddress.h>
#include <OrvaneKit/async/OrvaneKitTQError.h>
#include <OrvaneKit/platform/Archive.h>
#include <OrvaneKit/platform/Data.h>
#include <OrvaneKit/platform/Date.h>
#include <OrvaneKit/platform/Encoding.h>
#include <OrvaneKit/platform/Exception.h>
#include <OrvaneKit/platform/Export.h>
#include <OrvaneKit/platform/FileHandle.h>
#include <OrvaneKit/platform/NotificationCenter.h>
#include <OrvaneKit/platform/Thread.h>
#include <OrvaneKit/platform/URL.h>
#include <OrvaneKit/platform/Value.h>

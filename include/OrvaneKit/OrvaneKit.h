// Everything that OrvaneKit offers to applications.
#pragma once

#include <OrvaneKit/async/ErrorDomains.h>
#include <OrvaneKit/async/OrvaneKitTQError.h>
#include <OrvaneKit/platform/Data.h>
#include <OrvaneKit/platform/Date.h>
#include <OrvaneKit/platform/Exception.h>
#include <OrvaneKit/platform/Export.h>
#include <OrvaneKit/platform/NotificationCenter.h>
#include <OrvaneKit/platform/Thread.h>
#include <OrvaneKit/platform/URL.h>
#include <OrvaneKit/platform/Value.h>

// Precompiled for the test executables and their support library: the Qt Widgets
// set, GoogleTest, and what the tests use besides (processes, temporary folders).
// See pch_core.h.
#pragma once

#include "pch_widgets.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

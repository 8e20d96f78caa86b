#pragma once
#include "core/Precompiled.h"
#include <QtWidgets>

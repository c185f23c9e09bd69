#include "page_bridge.hpp"

#include <gtest/gtest.h>

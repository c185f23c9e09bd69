#include "pv/shell/gtk/gtk_backend.hpp"

#include <gtest/gtest.h>

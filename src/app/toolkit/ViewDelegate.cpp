#include "app/toolkit/ViewDelegate.h"

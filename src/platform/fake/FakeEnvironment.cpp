#include "platform/fake/FakeEnvironment.h"

#include "parammodel/messaging/SysExHandlerTree.h"
#include "parammodel/jobs/JobResults.h"
#include "parammodel/tests/EngineFixture.h"

#include <gtest/gtest.h>

namespace {
TEST(SysExHandlerTreeTest, Builds)
{
    CMA::Testing::Engine engine;
}
} // namespace

#pragma once

// Export macro of the model-service library vst_tirn6_tirn8_modelservice.
#define MODELSERVICE_API __attribute__((visibility("default")))

#pragma once
#include "platform/app_error.h"

// A failed statement on the data file. Its text reaches the standard error box.
class DataError : public AppError {
public:
    using AppError::AppError;
};

#include "PromptTemplate.h"

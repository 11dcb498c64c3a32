#include "PromptDocumentCodec.h"

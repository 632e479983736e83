#pragma once
// How the user is told why a pasted link gave no author to collect: at once, in a notice
// (or the message box), and in a few words in the summary of several links. A failure with
// a subject is a list's, and says what list_texts.h says of it.

#include "app/works/refusal.h"
#include "common/text_types.h"

// The notice a collection of this link alone ends with; the empty text for a link that
// names no work, which gets the message box instead. cookieSet chooses the advice.
Text LinkFailureNotice(const LinkFailure& failure, bool cookieSet);

// Why, in a few words and without advice, e.g. "抖音服务拒绝了作品查询（返回内容为空）".
Text LinkFailureReason(const LinkFailure& failure);

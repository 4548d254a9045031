// A folder that has no rule.
#pragma once

// A header that the other files reach by its path.
#pragma once

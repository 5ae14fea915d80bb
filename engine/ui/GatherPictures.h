#pragma once
// Pictures a screen draws together, put on one atlas page.
namespace engine {

class Node;

// Moves the pictures the sprites and buttons under `root` show onto the atlas
// page that already holds most of them, as far as it has room: copies read
// again from their files, which the cache then gives out. A list that draws
// its items grouped by texture then needs a call or two where its pictures
// had been spread over the pages earlier screens left. For a screen's build.
void gatherPictures(Node* root);

}  // namespace engine

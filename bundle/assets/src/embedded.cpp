// The table generated from the front-end build folder.
#include "pv/assets/assets.hpp"

namespace pv::assets {
namespace generated {
const AssetBundle& embedded();
}

const AssetBundle& embedded_asset_bundle() { return generated::embedded(); }

}  // namespace pv::assets

/*
 * Declares the step that registers the link review screen's controller.
 */
#pragma once

namespace nuvra {

class LinksRevisionBinding {
public:
    void dependencies();
};

} // namespace nuvra

#include "core/theme/app_colors.h"

#include "core/theme/app_theme.h"

namespace nuvra {

QColor AppColors::tituloSegunTema() {
    return QColor::fromRgba(AppTheme::actual().oscuro ? 0xFFF0F6FA : 0xFF082545);
}

QColor AppColors::etiquetaSegunTema() {
    return QColor::fromRgba(AppTheme::actual().oscuro ? 0xFFB8C8D4 : 0xFF3D5A6C);
}

} // namespace nuvra

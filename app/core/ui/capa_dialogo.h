#pragma once

class QWidget;

namespace nuvra {

// La capa de diálogo que contiene a `contexto` (hace de ventana para lo que se abra encima:
// lo cubre entero y vive y muere con ella) o, fuera de una capa, su ventana; nada sin contexto.
QWidget* ventanaDeCapa(const QWidget* contexto);

} // namespace nuvra

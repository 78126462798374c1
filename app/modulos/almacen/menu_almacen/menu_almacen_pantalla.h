#pragma once

#include <QWidget>

namespace nuvra {

// "Almacén": las entradas del módulo por sección, según los derechos del usuario al abrirlo.
class MenuAlmacenPantalla : public QWidget {
    Q_OBJECT
public:
    explicit MenuAlmacenPantalla(QWidget* parent = nullptr);
};

} // namespace nuvra

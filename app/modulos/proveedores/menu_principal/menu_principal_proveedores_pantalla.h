#pragma once

#include <QList>
#include <QString>
#include <QWidget>

namespace nuvra {

// Una entrada del menú de proveedores, en el orden en que se ve.
struct EntradaMenuProveedores {
    QString nombre; // objectName del botón
    QString titulo;
    QString descripcion;
    QString ruta;
    QString icono;
};

// "Proveedores": las ocho entradas del módulo, de la lista de proveedores al historial de
// ingresos.
class MenuPrincipalProveedoresPantalla : public QWidget {
    Q_OBJECT
public:
    explicit MenuPrincipalProveedoresPantalla(QWidget* parent = nullptr);

    static QList<EntradaMenuProveedores> entradas();
};

} // namespace nuvra

#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

namespace nuvra {

// Una entrada del menú de clientes, en el orden en que se ve.
struct EntradaMenuClientes {
    QString nombre; // objectName del botón
    QString titulo;
    QString descripcion;
    QString ruta;
    QString icono;
    bool resaltado = false;
};

// "Clientes": las cinco entradas del módulo (lista, agenda, alta, edición y depuración).
class MenuPrincipalClientesPantalla : public QWidget {
    Q_OBJECT
public:
    explicit MenuPrincipalClientesPantalla(QWidget* parent = nullptr);

    static QList<EntradaMenuClientes> entradas();
};

} // namespace nuvra

#pragma once

#include "marco/controlador.h"

#include <QList>
#include <QString>
#include <functional>

namespace nuvra {

class AppCapacidades;

// Una entrada del menú del almacén, bajo su sección.
struct EntradaMenuAlmacen {
    QString seccion;
    QString titulo;
    QString descripcion;
    QString ruta;
    QString icono;
};

// Las entradas que ve quien tiene esos derechos, en el orden del menú.
QList<EntradaMenuAlmacen> entradasMenuAlmacen(const AppCapacidades& capacidades);
// Las secciones, en orden: "Catálogo" y "Movimientos" siempre; "Reportes" solo con su entrada.
QStringList seccionesMenuAlmacen(const QList<EntradaMenuAlmacen>& entradas);

// El menú del almacén: sin estado; abre cada entrada por su ruta y al volver, sin nada que
// cerrar, deja el inicio con la pila vacía.
class MenuAlmacenController : public Controlador {
    Q_OBJECT
public:
    MenuAlmacenController();

    void abrirRuta(const QString& ruta);
    void regresar();

    // La navegación; las pruebas la cambian.
    std::function<void(QString)> alAbrirRuta;
};

} // namespace nuvra

#pragma once

#include "marco/controlador.h"

#include <QList>
#include <QProperty>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <qcoro/qcorotask.h>

namespace nuvra {

class AppCapacidades;
class ListarArticulosController;

// Una entrada del menú de artículos.
struct EntradaMenuArticulos {
    QString nombre; // objectName, clave ASCII fija
    QString titulo;
    QString descripcion;
    QString ruta;
    QVariantMap argumentos;
    QString icono;
    bool resaltado = false;
    // En lugar de navegar.
    enum class Accion { navegar, verArticulosGuardados, inventarioPdf };
    Accion accion = Accion::navegar;
};

// El menú del módulo de artículos: qué pantallas ofrece según los derechos del usuario y el
// reporte del inventario en PDF.
class MenuPrincipalArticulosController : public Controlador {
    Q_OBJECT
public:
    MenuPrincipalArticulosController();

    QProperty<bool> generandoPdf{false};

    // Las entradas que ve quien tiene esas capacidades, en su orden.
    static QList<EntradaMenuArticulos> entradas(const AppCapacidades& capacidades);

    QCoro::Task<> descargarInventarioPdf();
    void abrirVerArticulosGuardados();
    void abrir(const EntradaMenuArticulos& entrada);
    ListarArticulosController& carritoController();

    // Cómo se abre una ruta; las pruebas lo cambian.
    std::function<void(QString ruta, QVariantMap argumentos)> alAbrirRuta;
};

} // namespace nuvra

#pragma once

#include "marco/controlador.h"
#include "models/articulo_lista_item.h"
#include "modulos/articulos/services/pdf_inventario_articulos_service.h"

#include <QList>
#include <QProperty>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

class AppCapacidades;
class ApiArticuloService;
class AppSettingsService;
class ListarArticulosController;

// El orden del inventario en PDF. La columna y la dirección se guardan por su nombre; el modo
// nunca se guarda.
enum class OrdenInventarioColumna { sku, descripcion, departamento, costo, precio, stock };
enum class OrdenInventarioDireccion { ascendente, descendente };
enum class ModoOrdenInventario { predeterminado, ultimaPersonalizada, personalizado };

// La última orden personalizada, la que recuerda el equipo.
struct OrdenInventarioPersonalizado {
    OrdenInventarioColumna columna = OrdenInventarioColumna::sku;
    OrdenInventarioDireccion direccion = OrdenInventarioDireccion::ascendente;
    bool operator==(const OrdenInventarioPersonalizado&) const = default;
};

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

    // Pide el orden y las columnas, lee todos los artículos y abre el PDF. Nunca lanza: un
    // fallo se avisa como "No se pudo generar el PDF del inventario".
    QCoro::Task<> descargarInventarioPdf();

    // Las preferencias del equipo (ni por usuario ni por empresa, y no se suben).
    static inline const QString kClaveOrdenColumna = QStringLiteral("inventario.orden.columna");
    static inline const QString kClaveOrdenDireccion = QStringLiteral("inventario.orden.direccion");
    static inline const QString kClaveColumnasPdf = QStringLiteral("inventario.pdf.columnas");

    // Nada cuando falta una clave o no nombra un valor (el nombre debe ser exacto).
    static std::optional<OrdenInventarioPersonalizado> cargarOrdenPersonalizada();
    static void guardarOrdenPersonalizada(OrdenInventarioColumna columna, OrdenInventarioDireccion direccion);
    static void limpiarOrdenPersonalizada();
    // Lo guardado; con nada o con algo ilegible, todas las columnas.
    static InventarioPdfColumnasOpciones cargarColumnasPdfInventario();
    static void guardarColumnasPdfInventario(const InventarioPdfColumnasOpciones& opciones);

    QCoro::Task<std::optional<ModoOrdenInventario>>
    preguntarModoOrdenInventario(std::optional<OrdenInventarioPersonalizado> personalizado);
    QCoro::Task<std::optional<OrdenInventarioColumna>> preguntarColumnaOrdenInventario();
    QCoro::Task<std::optional<OrdenInventarioDireccion>> preguntarDireccionOrdenInventario();
    QCoro::Task<std::optional<InventarioPdfColumnasOpciones>>
    preguntarColumnasReporteInventario(bool conImagenes, InventarioPdfColumnasOpciones opciones,
                                       bool conCosto = true);

    // Una copia ordenada; el texto por código de carácter ya en minúsculas y los números con
    // un orden estricto (los NaN al final). Descendente es el reverso exacto del ascendente.
    static QList<ArticuloListaItem> ordenarArticulos(QList<ArticuloListaItem> articulos, OrdenInventarioColumna columna,
                                                     OrdenInventarioDireccion direccion);
    static QString tituloColumnaOrden(OrdenInventarioColumna columna);
    static QString nombreColumnaOrden(OrdenInventarioColumna columna);
    static QString nombreDireccionOrden(OrdenInventarioDireccion direccion);
    void abrirVerArticulosGuardados();
    void abrir(const EntradaMenuArticulos& entrada);
    ListarArticulosController& carritoController();

    // Cómo se abre una ruta; las pruebas lo cambian.
    std::function<void(QString ruta, QVariantMap argumentos)> alAbrirRuta;
};

} // namespace nuvra

#pragma once

#include "core/network/claves_en_duda.h"
#include "marco/controlador.h"
#include "models/almacen_models.h"
#include "models/articulo_lista_item.h"

#include <QList>
#include <QProperty>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

class ApiAlmacenService;

enum class ModoSeries { buscar, registrar, vender };

// Busca dónde está una serie y cambia su estado; registra series nuevas de un artículo y
// las liga a una venta por su folio. Los textos capturados son comunes a los dos modos de
// captura y sobreviven al cambio de modo.
class SeriesController : public Controlador {
    Q_OBJECT
public:
    SeriesController();
    ~SeriesController() override;

    QProperty<ModoSeries> modo{ModoSeries::buscar};
    QProperty<bool> cargando{false};
    QProperty<QString> busqueda;
    QProperty<QList<SerieArticulo>> resultados;
    QProperty<bool> buscado{false};
    QProperty<std::optional<ArticuloListaItem>> articulo;
    QProperty<QString> series;
    QProperty<QString> meses{QStringLiteral("0")};
    QProperty<QString> ingreso;
    QProperty<QString> folio;
    QProperty<QString> nota;
    QProperty<QString> mensaje;

    void cambiarModo(ModoSeries nuevo);
    QCoro::Task<> buscar();
    QCoro::Task<> escanearBusqueda(QWidget* context);
    QCoro::Task<> cambiarEstado(SerieArticulo serie, QString estado);
    QCoro::Task<> elegirArticulo(QWidget* context);
    QCoro::Task<> escanearASerie(QWidget* context);
    QCoro::Task<> registrar();
    QCoro::Task<> vender();
    void regresar();

    // El selector de artículo y el lector de códigos; las pruebas los cambian.
    std::function<QCoro::Task<std::optional<ArticuloListaItem>>(QWidget*, QString)> elegir;
    std::function<QCoro::Task<std::optional<QString>>(QWidget*, QString)> leerCodigo;

private:
    // Vacío es 0; nada cuando el texto no es un número entero.
    std::optional<qint64> meses_() const;

    ApiAlmacenService& api_;
    // Las claves de las altas cuyo envío quedó sin respuesta: el reintento lleva la misma.
    ClavesEnDuda clavesAlta_;
};

// Las series de un texto pegado, tecleado o escaneado: separadas por saltos de línea, comas
// o punto y coma, en mayúsculas, sin blancos (o solo recortadas), sin vacías y sin repetidas
// (queda la primera).
QStringList partirSeries(const QString& texto, bool quitarBlancosInternos = true);

// Los renglones de la tarjeta de una serie, ya unidos con saltos de línea.
QString lineasTarjetaSerie(const SerieArticulo& s);

// Los estados de una serie, en su orden.
QStringList estadosSerie();

} // namespace nuvra

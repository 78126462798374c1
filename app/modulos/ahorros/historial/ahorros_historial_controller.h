#pragma once

#include "marco/controlador.h"
#include "models/ahorro.h"
#include "modulos/deudas/historial/lista_historial.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QProperty>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

class ApiAhorrosService;

// Los tipos de movimiento que ofrece el filtro, después de "Todo": clave y texto.
const QList<QPair<QString, QString>>& tiposHistorialAhorro();
// Las fuentes de los chips: "CAJA", "BANCO" y "PERSONAL" con su texto.
const QList<QPair<QString, QString>>& fuentesHistorialAhorro();

QList<GrupoDiaHistorial<EventoHistorialAhorro>>
agruparHistorialAhorroPorDia(const QList<EventoHistorialAhorro>& eventos);
// La línea de un movimiento de ahorro: textos, monto, color e icono.
LineaHistorial lineaHistorialAhorro(const EventoHistorialAhorro& e);

struct RangoHistorialAhorro {
    QDate desde;
    QDate hasta;
    bool operator==(const RangoHistorialAhorro&) const = default;
};

// El historial de "Lo que guardo": filtros por cuenta, tipo, fechas y fuente, paginado por
// cursor.
class AhorrosHistorialController : public Controlador {
    Q_OBJECT
public:
    explicit AhorrosHistorialController(bool cargarAlIniciar = true);
    ~AhorrosHistorialController() override;

    void onInit() override;
    void onClose() override;

    EstadoHistorial<EventoHistorialAhorro> estado;
    QProperty<std::optional<qint64>> filtroAhorro;
    QProperty<std::optional<QString>> filtroTipo;
    QProperty<std::optional<QString>> filtroFuente;
    QProperty<std::optional<RangoHistorialAhorro>> rango;

    bool hayFiltros() const;

    QCoro::Task<> cargar();
    QCoro::Task<> cargarMas();
    void cambiarAhorro(std::optional<qint64> id);
    void cambiarTipo(std::optional<QString> tipo);
    void cambiarFuente(const QString& fuente);
    void cambiarRango(RangoHistorialAhorro nuevo);
    void limpiarFiltros();
    QCoro::Task<> abrirCinta(EventoHistorialAhorro evento);
    void abrirComprobante(const ComprobanteCxp& comprobante);

    static AhorrosHistorialController* creado();

private:
    PedirPaginaHistorial<PaginaHistorialAhorro> pagina_();
    void recargar_();

    bool cargarAlIniciar_ = true;
    ApiAhorrosService& api_;
};

} // namespace nuvra

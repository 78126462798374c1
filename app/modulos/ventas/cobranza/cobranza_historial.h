#pragma once

#include "core/ui/modelo_lista.h"
#include "models/venta_documento.h"

#include <QWidget>

class QListView;
class QPushButton;
class QStackedWidget;

namespace nuvra {

class CobranzaController;

// "Cliente · Folio F-1 · Abono" y "07/03/2025 · Efectivo $500 · Desc. $0".
QString tituloHistorialCobranza(const VentaAbonoHistorial& h);

class ModeloHistorialCobranza : public ModeloLista<VentaAbonoHistorial> {
public:
    explicit ModeloHistorialCobranza(CobranzaController& c, QObject* parent = nullptr);

    enum class Boton { facturaCinta, reimprimir };
    // Los botones de la fila, en su orden: la factura de la cinta solo para un abono que no es
    // de ninguna venta.
    static QList<Boton> botones(const VentaAbonoHistorial& h);

protected:
    QVariant dato(const VentaAbonoHistorial& h, int rol) const override;

private:
    CobranzaController& c_;
};

// La pestaña "Historial": los abonos del rango de fechas con "Actualizar", la reimpresión del
// comprobante y las facturas de la cinta.
class CobranzaHistorial : public QWidget {
    Q_OBJECT
public:
    explicit CobranzaHistorial(CobranzaController& c, QWidget* parent = nullptr);

    QListView* lista() const { return lista_; }
    const ModeloHistorialCobranza& modelo() const { return *modelo_; }

private:
    CobranzaController& c_;
    QStackedWidget* pila_ = nullptr;
    QListView* lista_ = nullptr;
    ModeloHistorialCobranza* modelo_ = nullptr;
};

} // namespace nuvra

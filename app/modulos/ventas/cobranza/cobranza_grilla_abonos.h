#pragma once

#include "core/ui/modelo_lista.h"
#include "models/cinta_cxc.h"
#include "models/venta_documento.h"

#include <QWidget>
#include <optional>

class QLabel;
class QListView;
class QStackedWidget;

namespace nuvra {

class BotonIcono;
class CobranzaController;

// Una fila del panel de movimientos: un renglón de la cinta del subgrupo elegido o un
// movimiento de la nota elegida.
struct ElementoGrillaAbonos {
    std::optional<CintaCxcMovimiento> renglon;
    VentaAbono abono;
};

// "+ $250.50" o "- $500": el signo aparte y el monto sin él.
QString montoRenglonGrillaAbonos(double monto);
// "Abono #12" y "07/03/2025 · Efectivo $500 · Desc. $0".
QString tituloAbonoCobranza(const VentaAbono& a);
QString subtituloAbonoCobranza(const VentaAbono& a);

class ModeloGrillaAbonos : public ModeloLista<ElementoGrillaAbonos> {
public:
    explicit ModeloGrillaAbonos(CobranzaController& c, QObject* parent = nullptr);

protected:
    QVariant dato(const ElementoGrillaAbonos& e, int rol) const override;

private:
    CobranzaController& c_;
};

// El panel de movimientos: los renglones del subgrupo elegido con su saldo, o los abonos de
// la nota elegida con el elegido y el botón de eliminarlo.
class CobranzaGrillaAbonos : public QWidget {
    Q_OBJECT
public:
    explicit CobranzaGrillaAbonos(CobranzaController& c, QWidget* parent = nullptr);

    QListView* lista() const { return lista_; }
    const ModeloGrillaAbonos& modelo() const { return *modelo_; }

private:
    void redibujar_();

    CobranzaController& c_;
    QLabel* titulo_ = nullptr;
    QStackedWidget* caja_ = nullptr;
    QLabel* aviso_ = nullptr;
    QListView* lista_ = nullptr;
    ModeloGrillaAbonos* modelo_ = nullptr;
    QWidget* pieNota_ = nullptr;
    QLabel* seleccionado_ = nullptr;
    BotonIcono* eliminar_ = nullptr;
    QLabel* saldo_ = nullptr;
};

} // namespace nuvra

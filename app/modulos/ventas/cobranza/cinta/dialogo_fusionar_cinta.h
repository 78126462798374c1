#pragma once

#include <functional>

#include "core/ui/dialogo_tarjeta.h"
#include "modulos/ventas/cobranza/cinta/cobranza_cinta_controller.h"
#include "modulos/ventas/cobranza/cinta/fusion_cinta.h"

#include <QList>
#include <optional>
#include <qcoro/qcorotask.h>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace nuvra {

// «Fusionar en la cinta»: el subgrupo destino (uno de la cinta o uno nuevo), si lleva IVA y
// la vista previa de los montos.
class DialogoFusionarCinta : public DialogoTarjeta {
    Q_OBJECT
public:
    DialogoFusionarCinta(QWidget* ventana, QList<OpcionDestinoFusion> opciones, std::optional<qint64> idPreseleccionado,
                         int subgrupos, int ventas, double montoSubgrupos, double montoVentas);

    // Con `guardar`, la fusión se manda con el diálogo abierto y solo se cierra si se hizo; si
    // no, sigue con el destino, el nombre tecleado y el IVA elegidos.
    using Guardar = std::function<QCoro::Task<bool>(ResultadoDialogoFusion)>;
    static QCoro::Task<std::optional<ResultadoDialogoFusion>>
    mostrar(QList<OpcionDestinoFusion> opciones, std::optional<qint64> idPreseleccionado, int subgrupos, int ventas,
            double montoSubgrupos, double montoVentas, Guardar guardar = {});

    qint64 idDestino() const { return idDestino_; }
    bool aplicaIva() const { return aplicaIva_; }
    bool ivaBloqueado() const;
    VistaPreviaFusionCinta vistaPrevia() const;
    void elegirDestino(qint64 id);
    void confirmar();

private:
    const OpcionDestinoFusion* opcionDestino_() const;
    void refrescar_();

    QList<OpcionDestinoFusion> opciones_;
    double montoSubgrupos_ = 0;
    double montoVentas_ = 0;
    qint64 idDestino_ = -1;
    bool aplicaIva_ = false;
    QComboBox* destino_ = nullptr;
    QLineEdit* nombre_ = nullptr;
    QCheckBox* iva_ = nullptr;
    QLabel* avisoIva_ = nullptr;
    QLabel* subtotal_ = nullptr;
    QLabel* ivaMonto_ = nullptr;
    QLabel* etiquetaIva_ = nullptr;
    QLabel* total_ = nullptr;
};

// «Fusionar ventas»: pasar las ventas a la cinta o, con dos o más, unirlas en una nota.
DialogoTarjeta* dialogoFusionSoloVentasCinta(QWidget* ventana, bool permitirUnir);
QCoro::Task<CobranzaCintaController::AccionSoloVentas> preguntarFusionSoloVentasCinta(bool permitirUnir);

} // namespace nuvra

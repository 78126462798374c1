#pragma once

#include "models/ahorro.h"
#include "modulos/ahorros/dialogos/dialogo_adaptable_ahorro.h"
#include "modulos/cintas_saldo/datos_movimiento_saldo.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QComboBox;

namespace nuvra {

class AppTextfieldRedondeado;
class MetodoFuenteAhorro;
class SelectorComprobanteAhorro;

using DatosAbonoDeuda = DatosMovimientoSaldo;
// Manda el abono aceptado con el diálogo aún abierto; true si quedó registrado (o guardado
// para subirse después). Con false el diálogo sigue con lo tecleado.
using GuardarAbonoDeuda = std::function<QCoro::Task<bool>(DatosAbonoDeuda)>;

// El abono a un proveedor o a otro acreedor: monto, método, de dónde salió, a qué
// subgrupo va (solo si hay subgrupos), nota y comprobante. Solo junta y revisa.
class DialogoAbonarDeuda : public DialogoAdaptableAhorro {
    Q_OBJECT
public:
    DialogoAbonarDeuda(QWidget* ventana, int anchoVentana, const QString& nombreTitular, double saldo,
                       const QStringList& grupos = {}, const std::optional<QString>& grupoInicial = {});

    // Con `guardar`, el diálogo se cierra solo cuando el abono quedó registrado.
    static QCoro::Task<std::optional<DatosAbonoDeuda>> mostrar(QWidget* contexto, QString nombreTitular,
                                                               double saldo, QStringList grupos = {},
                                                               std::optional<QString> grupoInicial = {},
                                                               GuardarAbonoDeuda guardar = {});

    void aceptar();
    AppTextfieldRedondeado* campoMonto() const { return monto_; }
    AppTextfieldRedondeado* campoNota() const { return nota_; }
    MetodoFuenteAhorro* metodoFuente() const { return metodoFuente_; }
    SelectorComprobanteAhorro* selectorComprobante() const { return comprobante_; }
    QComboBox* comboGrupo() const { return grupo_; }

private:
    double saldo_ = 0;
    std::optional<QString> grupoElegido_;
    AppTextfieldRedondeado* monto_ = nullptr;
    AppTextfieldRedondeado* nota_ = nullptr;
    MetodoFuenteAhorro* metodoFuente_ = nullptr;
    SelectorComprobanteAhorro* comprobante_ = nullptr;
    QComboBox* grupo_ = nullptr;
};

} // namespace nuvra

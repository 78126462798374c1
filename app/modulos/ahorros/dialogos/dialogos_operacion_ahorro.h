#pragma once

#include "models/ahorro.h"
#include "models/cuenta_cxp.h"
#include "modulos/ahorros/dialogos/dialogo_adaptable_ahorro.h"
#include "modulos/cintas_saldo/datos_movimiento_saldo.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

class QComboBox;
class QLabel;

namespace nuvra {

class AppTextfieldRedondeado;
class MetodoFuenteAhorro;
class SelectorComprobanteAhorro;

using DatosOperacionAhorro = DatosMovimientoSaldo;

struct DatosPagoDeudaAhorro {
    double monto = 0;
    QString nota;
};

struct DatosRendimientoAhorro {
    double monto = 0;
    QString nota;
    std::optional<ComprobanteArchivo> comprobante;
};

struct DatosTransferenciaAhorro {
    qint64 idAhorroDestino = 0;
    double monto = 0;
    QString nota;
};

// El aviso de la bolsa personal: solo en un depósito desde "PERSONAL", con lo disponible
// conocido y un monto que lo pasa por más de medio centavo. Nunca impide aceptar.
std::optional<QString> avisoBolsaPersonalAhorro(std::optional<double> disponible, bool retiro,
                                                const QString& fuente, double monto);
// Lo más que se puede pagar de una deuda desde el ahorro: lo menor de la deuda y el saldo, sin bajar de 0.
double maximoPagoDeudaAhorro(double deuda, double saldo);

// Lo común de los cuatro diálogos: el campo "Monto" con su error, la nota y la aceptación.
class DialogoMontoAhorro : public DialogoAdaptableAhorro {
    Q_OBJECT
public:
    DialogoMontoAhorro(QWidget* ventana, int anchoVentana, const QString& titulo);

    AppTextfieldRedondeado* campoMonto() const { return monto_; }
    AppTextfieldRedondeado* campoNota() const { return nota_; }
    // Revisa y, si todo está bien, cierra con el resultado.
    virtual void aceptar() = 0;

protected:
    // Arma el campo del monto (Enter acepta) con un control opcional al final.
    AppTextfieldRedondeado* crearMonto(QWidget* controlFinal = nullptr);
    AppTextfieldRedondeado* crearNota();
    // Pone el contenido y los botones, y enfoca el monto al abrir.
    void terminar(QWidget* contenido, const QString& textoAceptar);
    double montoLeido() const;
    QString notaLeida() const;
    void ponerError(const QString& error);

private:
    AppTextfieldRedondeado* monto_ = nullptr;
    AppTextfieldRedondeado* nota_ = nullptr;
};

// Depósito o retiro.
class DialogoOperacionAhorro : public DialogoMontoAhorro {
    Q_OBJECT
public:
    struct Datos {
        std::optional<double> disponiblePersonal;
        bool retiro = false;
        QString nombre;
        double saldo = 0;
        QStringList grupos;
        std::optional<QString> grupoInicial;
    };
    DialogoOperacionAhorro(QWidget* ventana, int anchoVentana, Datos datos);

    // Con `guardar`, el diálogo manda lo aceptado y se cierra solo cuando quedó registrado; con
    // false sigue abierto con lo tecleado.
    using Guardar = std::function<QCoro::Task<bool>(DatosOperacionAhorro)>;
    static QCoro::Task<std::optional<DatosOperacionAhorro>> mostrar(QWidget* contexto, Datos datos,
                                                                    Guardar guardar = {});

    void aceptar() override;
    MetodoFuenteAhorro* metodoFuente() const { return metodoFuente_; }
    SelectorComprobanteAhorro* selectorComprobante() const { return comprobante_; }
    QComboBox* comboGrupo() const { return grupo_; }
    QLabel* avisoPersonal() const { return aviso_; }

private:
    void pintarAviso();

    Datos d_;
    std::optional<QString> grupoElegido_;
    MetodoFuenteAhorro* metodoFuente_ = nullptr;
    SelectorComprobanteAhorro* comprobante_ = nullptr;
    QComboBox* grupo_ = nullptr;
    QLabel* aviso_ = nullptr;
};

// Pagar una deuda del negocio con el dinero del ahorro.
class DialogoPagarDeudaAhorro : public DialogoMontoAhorro {
    Q_OBJECT
public:
    DialogoPagarDeudaAhorro(QWidget* ventana, int anchoVentana, const QString& nombre,
                            const TitularCxp& titular, double saldo);
    // Con `guardar`, como el de depósito y retiro.
    using Guardar = std::function<QCoro::Task<bool>(DatosPagoDeudaAhorro)>;
    static QCoro::Task<std::optional<DatosPagoDeudaAhorro>> mostrar(QWidget* contexto, QString nombre,
                                                                    TitularCxp titular, double saldo,
                                                                    Guardar guardar = {});
    void aceptar() override;

private:
    double deuda_ = 0;
    double saldo_ = 0;
};

// Los intereses que generó el ahorro: sin tope.
class DialogoRendimientoAhorro : public DialogoMontoAhorro {
    Q_OBJECT
public:
    DialogoRendimientoAhorro(QWidget* ventana, int anchoVentana, const QString& nombre);
    // Con `guardar`, como el de depósito y retiro.
    using Guardar = std::function<QCoro::Task<bool>(DatosRendimientoAhorro)>;
    static QCoro::Task<std::optional<DatosRendimientoAhorro>> mostrar(QWidget* contexto, QString nombre,
                                                                      Guardar guardar = {});
    void aceptar() override;
    SelectorComprobanteAhorro* selectorComprobante() const { return comprobante_; }

private:
    SelectorComprobanteAhorro* comprobante_ = nullptr;
};

// Mover dinero a otro ahorro.
class DialogoTransferirAhorro : public DialogoMontoAhorro {
    Q_OBJECT
public:
    DialogoTransferirAhorro(QWidget* ventana, int anchoVentana, const QList<QPair<qint64, QString>>& destinos,
                            const QString& nombre, double saldo);
    // Con `guardar`, como el de depósito y retiro.
    using Guardar = std::function<QCoro::Task<bool>(DatosTransferenciaAhorro)>;
    static QCoro::Task<std::optional<DatosTransferenciaAhorro>>
    mostrar(QWidget* contexto, QList<QPair<qint64, QString>> destinos, QString nombre, double saldo,
            Guardar guardar = {});
    void aceptar() override;
    void elegirDestino(qint64 idAhorro);
    QComboBox* comboDestino() const { return destino_; }

private:
    double saldo_ = 0;
    std::optional<qint64> destinoElegido_;
    QComboBox* destino_ = nullptr;
};

} // namespace nuvra

Q_DECLARE_METATYPE(nuvra::DatosPagoDeudaAhorro)
Q_DECLARE_METATYPE(nuvra::DatosRendimientoAhorro)
Q_DECLARE_METATYPE(nuvra::DatosTransferenciaAhorro)

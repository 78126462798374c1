#pragma once

#include "marco/json/json.h"
#include "models/ahorro.h"
#include "modulos/ahorros/dialogos/dialogo_adaptable_ahorro.h"

#include <QDate>
#include <QString>
#include <optional>

class QCheckBox;
class QComboBox;
class QToolButton;
class QVBoxLayout;

namespace nuvra {

class AppTextfieldRedondeado;

// Lo que el formulario de un ahorro guarda mientras está abierto.
struct EstadoCuentaAhorro {
    QString nombre;
    QString notas;
    bool privada = false;
    QString meta;
    std::optional<QDate> metaFecha;
    std::optional<QString> frecuencia;
    int dia = 1;
    QString recordatorioMonto;

    // Con una cuenta, sus valores; sin ella, el formulario vacío.
    static EstadoCuentaAhorro de(const CuentaAhorro* cuenta);
    // El mapa que va al servidor, con las claves en su orden.
    Json mapa() const;
};

// El día dentro del rango de la frecuencia: 1-7 semanal, 1-15 quincenal, 1-31 mensual.
int diaEnRangoAhorro(const QString& frecuencia, int dia);

// El mapa del formulario, dentro de un valor que viaja en QVariant.
struct DatosCuentaAhorro {
    Json mapa;
};

// Crear un ahorro o cambiar sus ajustes: nombre, notas, privado, meta y recordatorio. Solo
// junta y revisa los valores; quien lo abre manda el mapa al servidor.
class DialogoCuentaAhorro : public DialogoAdaptableAhorro {
    Q_OBJECT
public:
    DialogoCuentaAhorro(QWidget* ventana, int anchoVentana, const CuentaAhorro* cuenta);

    // Abre el formulario sobre la ventana de `contexto`; nada si se cancela. Con `guardar`, el
    // mapa se manda con el formulario abierto y este se cierra solo si quedó guardado.
    using Guardar = std::function<QCoro::Task<bool>(Json)>;
    static QCoro::Task<std::optional<Json>> mostrar(QWidget* contexto,
                                                    std::optional<CuentaAhorro> cuenta = {},
                                                    Guardar guardar = {});

    const EstadoCuentaAhorro& estadoActual() const { return estado_; }
    void elegirFrecuencia(const std::optional<QString>& frecuencia);
    void elegirFechaMeta(std::optional<QDate> fecha);
    void aceptar();
    QCoro::Task<> pedirFechaMeta();

    QComboBox* comboDia() const { return dia_; }

private:
    void rehacerDia();
    void pintarFecha();

    EstadoCuentaAhorro estado_;
    AppTextfieldRedondeado* nombre_ = nullptr;
    AppTextfieldRedondeado* notas_ = nullptr;
    AppTextfieldRedondeado* meta_ = nullptr;
    AppTextfieldRedondeado* recMonto_ = nullptr;
    QCheckBox* privada_ = nullptr;
    QToolButton* fecha_ = nullptr;
    QToolButton* quitarFecha_ = nullptr;
    QComboBox* frecuencia_ = nullptr;
    QWidget* bloqueDia_ = nullptr;
    QVBoxLayout* columnaDia_ = nullptr;
    QComboBox* dia_ = nullptr;
};

} // namespace nuvra

Q_DECLARE_METATYPE(nuvra::DatosCuentaAhorro)

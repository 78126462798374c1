#pragma once

#include "models/crm_models.h"
#include "modulos/crm/widgets/controles_ficha.h"

#include <QPointer>
#include <QProperty>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QCheckBox;
class QLabel;

namespace nuvra {

class AppTextfieldRedondeado;
class CrmServicioDetalleController;

// Lo común de las cuatro fichas de campo: la columna de campos, el botón de guardar que
// sigue a `guardando`, y los renglones de chips que guardan su valor y se vuelven a dibujar.
class FormularioFichaBase : public QWidget {
    Q_OBJECT
protected:
    FormularioFichaBase(const QString& nombre, QProperty<bool>* guardando, QWidget* parent);

    void agregar(QWidget* w);
    void agregarPar(QWidget* izquierda, QWidget* derecha);
    // Un renglón de chips cuyo valor vive en `destino`; `trasCambio` corre tras guardarlo.
    template <class Fila, class... Args>
    Fila* chips(QString& destino, std::function<void()> trasCambio, Args&&... args);
    BotonGuardarFicha* ponerBoton(const QString& texto, const QString& nombre);
    bool estaGuardando() const { return guardando_ && guardando_->value(); }

    QVBoxLayout* columna_ = nullptr;
    BotonGuardarFicha* boton_ = nullptr;
    QProperty<bool>* guardando_ = nullptr;
};

template <class Fila, class... Args>
Fila* FormularioFichaBase::chips(QString& destino, std::function<void()> trasCambio, Args&&... args) {
    QString* d = &destino;
    Fila* fila = new Fila(std::forward<Args>(args)...);
    // El renglón avisa; aquí se guarda el valor y se vuelve a dibujar con él.
    auto alCambiar = [d, trasCambio, fila](const QString& v) {
        *d = v;
        fila->ponerValor(v);
        if (trasCambio) trasCambio();
    };
    fila->ponerAlCambiar(alCambiar);
    columna_->addWidget(fila);
    return fila;
}

// "Recepción / estado del equipo": la computadora o impresora que se recibe.
class FichaComputoFormulario : public FormularioFichaBase {
    Q_OBJECT
public:
    FichaComputoFormulario(CrmFichaComputo ficha, std::function<void(CrmFichaComputo)> onGuardar,
                           QProperty<bool>* guardando, QWidget* parent = nullptr);

    CrmFichaComputo armar() const;
    bool bloqueImpresoraVisible() const;

private:
    void alCambiarTipo_();

    CrmFichaComputo ficha_;
    std::function<void(CrmFichaComputo)> onGuardar_;
    QWidget* bloqueImpresora_ = nullptr;
    AppTextfieldRedondeado *marca_, *modelo_, *serie_, *so_, *ram_, *almacenamiento_, *falla_, *contrasena_,
        *otros_, *observaciones_;
};

// "Ficha cámaras CCTV".
class FichaCamarasFormulario : public FormularioFichaBase {
    Q_OBJECT
public:
    FichaCamarasFormulario(CrmFichaCamaras ficha, std::function<void(CrmFichaCamaras)> onGuardar,
                           QProperty<bool>* guardando, QString direccionSugerida, QWidget* parent = nullptr);

    CrmFichaCamaras armar() const;

private:
    void cargar_(const CrmFichaCamaras& ficha);

    CrmFichaCamaras ficha_;
    std::function<void(CrmFichaCamaras)> onGuardar_;
    QString sugerida_;
    AppTextfieldRedondeado *direccion_, *tipo_, *estimadas_, *revisadas_, *dvr_, *marcaDvr_, *cableado_,
        *fallas_, *trabajo_, *observaciones_;
};

// "Software a la medida".
class FichaSoftwareFormulario : public FormularioFichaBase {
    Q_OBJECT
public:
    FichaSoftwareFormulario(CrmFichaSoftware ficha, std::function<void(CrmFichaSoftware)> onGuardar,
                            QProperty<bool>* guardando, QWidget* parent = nullptr);

    CrmFichaSoftware armar() const;
    // Las horas como se muestran: vacío para 0, "3.0" para 3.
    static QString textoHoras(double horas);
    // Como monto tecleado: "1.5" y "1,5" dan 1.5; en palabras o vacío da 0 (guardar no deja
    // pasar las palabras).
    static double leerHoras(const QString& texto);

private:
    CrmFichaSoftware ficha_;
    std::function<void(CrmFichaSoftware)> onGuardar_;
    AppTextfieldRedondeado *sistema_, *solicitud_, *usuarios_, *horas_, *asistentes_, *observaciones_;
};

// "Ficha de cotización", "Ficha de visita / trabajo" o "Ficha de servicios prestados": se
// guarda sola 900 ms después de la última edición.
class FichaCotizacionFormulario : public FormularioFichaBase {
    Q_OBJECT
public:
    static constexpr int kEsperaAutoGuardadoMs = 900;
    static inline const QString kClaveRubrosExtra = QStringLiteral("crm.ficha.rubros_cotizacion_extra");

    // Sin controlador dado, toma el del registro para ponerle su puesta (si hay uno).
    FichaCotizacionFormulario(CrmFichaCotizacion ficha,
                              std::function<QCoro::Task<>(CrmFichaCotizacion, bool)> onGuardar,
                              QProperty<bool>* guardando, QString direccionSugerida,
                              CrmServicioDetalleController* controlador = nullptr, QWidget* parent = nullptr);
    ~FichaCotizacionFormulario() override;

    CrmFichaCotizacion armar() const;
    QStringList opcionesRubro() const;
    QStringList rubrosExtra() const { return rubrosExtra_; }
    QString rubro() const { return rubro_; }
    QTimer& temporizadorAutoGuardado() { return temporizador_; }
    bool listo() const { return listo_; }

    // Pregunta un rubro propio y lo elige; la ventana se puede cambiar en las pruebas.
    std::function<QCoro::Task<std::optional<QString>>(QWidget* contexto)> pedirRubroOtro;

    static QStringList partesRubroCsv(const QString& texto);
    static QStringList cargarRubrosExtraLocales();
    static void guardarRubrosExtraLocales(const QStringList& lista);

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void programarAutoGuardado_();
    void registrarFlushEnController_();
    void agregarRubroOtro_();
    void cargarExtrasPersistidos_();
    void alCambiarIncluye_();
    void redibujarRubros_();

    friend QCoro::Task<> flushFormularioCotizacion(QPointer<FichaCotizacionFormulario> f);
    friend QCoro::Task<> agregarRubroOtroFormulario(FichaCotizacionFormulario& f);

    CrmFichaCotizacion ficha_;
    std::function<QCoro::Task<>(CrmFichaCotizacion, bool)> onGuardar_;
    QString sugerida_;
    QPointer<CrmServicioDetalleController> controlador_;
    QString rubro_;
    QString materiales_;
    QStringList rubrosExtra_;
    QTimer temporizador_;
    bool listo_ = false;
    ChipMultiOpcionesFicha* rubros_ = nullptr;
    QCheckBox* incluye_ = nullptr;
    QLabel* subtituloIncluye_ = nullptr;
    QWidget* bloqueCotizacion_ = nullptr;
    AppTextfieldRedondeado *direccion_, *alcance_, *necesidades_, *vigencia_, *condiciones_, *observaciones_;
};

// El código de un rubro propio: mayúsculas, letras (con acentos y Ñ), dígitos, "_" y "-",
// espacios a "_", a lo más 32; vacío si no queda nada o es "OTRO".
QString normalizarRubroCotizacionPersonalizado(const QString& texto);

// "Especificar rubro": el texto tal como se escribió, o nada si se cancela.
QCoro::Task<std::optional<QString>> mostrarDialogoRubroOtro(QWidget* contexto = nullptr);

} // namespace nuvra

#pragma once

#include "core/ui/dialogo_tarjeta.h"
#include "modulos/mercadopago_config/intentos_terminal_mp.h"
#include "modulos/mercadopago_config/models/mercadopago_models.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QTimer;

namespace nuvra {

class AppTextfieldRedondeado;

// El cobro con la terminal: manda el monto a una terminal por el servidor, espera a que el
// cliente pague leyendo el cobro cada 2.5 s y termina con el cobro aprobado (con su
// terminación de cuatro cifras) o sin nada. Es la única vía para cobrar con la terminal.
//
// Un envío cuyo resultado no se supo (tiempo agotado, conexión caída, error 5xx, 409 "aún
// en proceso", respuesta sin cobro) puede haber creado el cobro. Su clave queda guardada con
// la venta y el monto (IntentosTerminalMp) hasta saber el resultado: "Reintentar", o un
// diálogo nuevo para la misma venta y monto, aun tras reiniciar, repite esa clave y el
// servidor devuelve ese cobro en lugar de hacer otro. Para cobrar en otra terminal, o por
// otro monto, primero se lee el cobro anterior (y se cancela si sigue pendiente): nunca hay
// dos cobros vivos para una venta.
class CobroTerminalDialogo : public DialogoTarjeta {
    Q_OBJECT
public:
    enum class Fase { cargando, elegir, enviando, esperando, capturarLast4, terminado };

    static constexpr int periodoSondeoMs = 2500;
    static constexpr qint64 limiteEsperaMs = 300'000;
    static QString claveUltimaTerminal() { return QStringLiteral("mp.ultimaTerminal"); }

    struct Datos {
        // "VENTA" o "ABONO".
        QString origen;
        QString titulo;
        double monto = 0;
        std::optional<qint64> idVenta{};
    };

    // Sin ventana donde abrirlo, nada al momento.
    static QCoro::Task<std::optional<CobroTerminal>> mostrar(QString origen, QString titulo, double monto,
                                                             std::optional<qint64> idVenta = std::nullopt);

    CobroTerminalDialogo(QWidget* ventana, Datos datos);

    // Empieza a leer la configuración (mostrar lo llama al abrir).
    void iniciar();

    Fase fase() const { return fase_; }
    const std::optional<CobroTerminal>& cobro() const { return cobro_; }
    const std::optional<QString>& detalle() const { return detalle_; }
    const QList<TerminalMp>& terminales() const { return terminales_; }
    const std::optional<QString>& terminalElegida() const { return elegida_; }
    // El temporizador de la espera: las pruebas miran su estado y dan los toques a mano.
    QTimer* temporizadorSondeo() const { return temporizador_; }
    // Un toque del temporizador: lee el cobro, salvo que ya haya una lectura o una
    // cancelación en curso.
    void sondear();

    void reject() override;
    void done(int resultado) override;

    // La galería de capturas dibuja cada fase sin servidor.
    void mostrarFaseDeMuestra(Fase fase, QList<TerminalMp> terminales, std::optional<QString> detalle);

protected:
    void mousePressEvent(QMouseEvent* evento) override;

private:
    QCoro::Task<> cargar_();
    QCoro::Task<> enviar_();
    // Lee el intento anterior que no es de esta terminal o de este monto y lo cancela si
    // sigue pendiente. true: ya no hay otro cobro en curso y se puede mandar este.
    // Apunta el intento y la terminal y pide el cobro: lo que falle antes de la petición
    // también es su falla.
    QCoro::Task<CobroTerminal> crearCobro_(IntentoTerminalMp envio, QString terminal);
    QCoro::Task<bool> resolverAnterior_(IntentoTerminalMp anterior);
    void guardarIntento_(IntentoTerminalMp intento);
    void olvidarIntento_();
    QString nombreTerminal_(const QString& terminalId) const;
    QCoro::Task<> sondear_();
    QCoro::Task<> cancelar_(bool porTiempo);
    void aplicarCambio_(const CobroTerminal& cobro);
    void terminar_(const QString& detalle);
    void reintentar_();
    void confirmarLast4_();
    void redibujar_();
    // El diálogo aún no terminó: entre su cierre y su borrado, lo que llega ya no es suyo.
    bool sigueAbierto_() const;
    QString nombreElegida_() const;

    QWidget* cuerpoCargando_(const QString& texto);
    QWidget* cuerpoElegir_();
    QWidget* cuerpoEsperando_();
    QWidget* cuerpoLast4_();
    QWidget* cuerpoTerminado_();

    Datos datos_;
    Fase fase_ = Fase::cargando;
    QList<TerminalMp> terminales_;
    std::optional<QString> elegida_;
    std::optional<CobroTerminal> cobro_;
    std::optional<QString> detalle_;
    QTimer* temporizador_ = nullptr;
    bool sondeoEnCurso_ = false;
    bool cancelacionEnCurso_ = false;
    std::optional<QDateTime> inicioEspera_;
    // El envío cuyo resultado aún no se sabe, tal como quedó guardado con la venta.
    QString asunto_;
    std::optional<IntentoTerminalMp> intento_;
    // Lo que se hizo con un cobro anterior antes de este ("Se canceló…").
    std::optional<QString> aviso_;
    std::optional<QString> textoEnviando_;
    QPointer<QWidget> cuerpo_;
    QPointer<AppTextfieldRedondeado> campoLast4_;
};

} // namespace nuvra

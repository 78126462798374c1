#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <optional>

class QKeyEvent;
class QWidget;

namespace nuvra {

// El lector de códigos de teclado escribe el código mucho más rápido de lo que teclea una
// persona y lo cierra con Enter o con el tabulador. Esta pieza, en toda la aplicación, decide
// qué es cada tecla antes de que la vea ningún widget: retiene las teclas de texto lo que dura
// su pausa y, si llega el final (Enter o tabulador) de una ráfaga de al menos
// `minimoCaracteres`, la toma como un solo escaneo; si no, entrega lo retenido, en su orden, a
// quien tenía el foco, como tecleado por la persona. Ninguna tecla de un escaneo llega como
// orden a nadie (el "-" de un código no resta un renglón; su Enter no pulsa ningún botón).
//
// El escaneo va, en este orden:
//  - con la venta en cobro (la pregunta de cobro, la forma de pago o el alta de la venta en
//    curso), a ninguna parte: se rechaza con un aviso que lo dice, y nunca pasa a la venta
//    siguiente;
//  - entero al campo enfocado que toma códigos (un buscador, un SKU, un código de barras);
//  - a ninguna parte desde un campo de importe, precio, cantidad o descuento: se dice, y el
//    campo queda como estaba;
//  - a la venta que se arma (el receptor) si se ve; si un diálogo la tapa, espera a que se
//    cierre el último;
//  - si nada a la vista lo recibe, se rechaza con un aviso que nombra el código.
class EntradaLectorTeclado : public QObject {
    Q_OBJECT
public:
    // Lo más que separa dos teclas del lector. Una persona que teclea rápido deja unos
    // 80 ms o más entre tecla y tecla sostenidamente; un lector, de 1 a 20. Es también lo
    // que espera una tecla de la persona antes de llegar a su campo: no se nota.
    static constexpr qint64 pausaMaximaUs = 40'000;
    // Lo menos que escribe un lector antes de su final: dos o tres teclas seguidas también
    // salen juntas de una persona.
    static constexpr int minimoCaracteres = 4;

    // Una por proceso; instalarla otra vez no hace nada. Sin instalar, las teclas pasan tal
    // cual (lo que se marca abajo queda marcado para cuando se instale).
    static EntradaLectorTeclado& instalar();
    static EntradaLectorTeclado* actual();

    // Cómo recibe un código el campo donde se escanea a propósito: entero y con su Enter (un
    // buscador, la captura del lector) o solo su texto, sin enviar nada (el SKU y el código de
    // barras de un formulario, el usuario del inicio de sesión).
    enum class ModoCodigo { conEnter, soloTexto };
    static void marcarTomaCodigos(QWidget* campo, ModoCodigo modo = ModoCodigo::conEnter);
    static std::optional<ModoCodigo> modoCodigo(const QWidget* campo);
    static bool tomaCodigos(const QWidget* campo) { return modoCodigo(campo).has_value(); }

    // Un campo de importe, precio, cantidad o descuento nunca recibe un escaneo. También lo
    // son, sin marcarlos, los campos numéricos y los que piden solo cifras a su teclado.
    static void marcarCampoCifra(QWidget* campo);
    static bool esCampoCifra(const QWidget* campo);

    // En qué está la venta del receptor: armándose (recibe), ocupada un momento (cargando su
    // catálogo o un documento: lo escaneado espera) o cobrándose (se rechaza).
    enum class EstadoVenta { armando, ocupada, cobrando };
    // El buscador de la venta que recibe lo escaneado donde no hay un campo para ello.
    // `entregar` recibe cada código, en el orden en que se leyó. El campo también queda como
    // el que toma códigos.
    struct Receptor {
        std::function<void(QString)> entregar;
        std::function<EstadoVenta()> estado;
    };
    static void ponerReceptor(QWidget* campo, Receptor receptor);

    // Los códigos leídos mientras un diálogo tapaba al receptor (o mientras estaba ocupado).
    const QStringList& pendientes() const { return pendientes_; }
    // Entrega lo pendiente si ya no hay diálogo encima y la venta lo recibe; quien la tenía
    // ocupada avisa con esto al quedar libre.
    void entregarPendientes();
    // Teclas retenidas que aún no se sabe si son de un lector.
    int teclasRetenidas() const { return int(retenidas_.size()); }

    static QString textoRechazo(const QString& codigo);
    static QString textoCobrando(const QString& codigo);
    static QString textoCampoCifra(const QString& codigo);
    static QString textoGuardado(const QString& codigo);

Q_SIGNALS:
    // Cada escaneo reconocido, antes de ir a su destino.
    void escaneado(const QString& codigo);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    EntradaLectorTeclado();

    struct TeclaRetenida {
        int tipo = 0;
        int tecla = 0;
        Qt::KeyboardModifiers modificadores;
        QString texto;
        quint32 codigoNativo = 0;
        quint32 virtualNativa = 0;
        quint32 modificadoresNativos = 0;
        bool repetida = false;
        ushort cuenta = 1;
    };

    bool tecla_(QWidget* destino, QKeyEvent* tecla);
    bool esFinDeRafaga_(const QWidget* destino, qint64 ahoraUs) const;
    void retener_(const QKeyEvent* tecla);
    void soltar_();
    void alVencerPausa_();
    void atenderEscaneo_(QWidget* origen, const QString& codigo);
    void entregarA_(QWidget* campo, const QString& codigo);
    void ponerEnCampo_(QWidget* campo, const QString& codigo, ModoCodigo modo);

    QList<TeclaRetenida> retenidas_;
    QPointer<QWidget> destino_;
    QString textoRetenido_;
    qint64 ultimaUs_ = 0;
    QTimer pausa_;
    bool reproduciendo_ = false;
    // El final de un escaneo ya atendido: su tecla al soltarse tampoco llega a nadie.
    int soltarTragado_ = 0;

    QStringList pendientes_;
    // La ventana del receptor que los espera.
    QPointer<QWidget> ventanaPendientes_;
    bool entregaProgramada_ = false;
};

} // namespace nuvra

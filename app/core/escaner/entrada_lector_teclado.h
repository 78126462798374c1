#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QKeyEvent;
class QWidget;

namespace nuvra {

// El lector de códigos de teclado escribe el código mucho más rápido de lo que teclea una
// persona y lo cierra con Enter. Esta pieza, en toda la aplicación, distingue esa ráfaga de
// lo tecleado: el Enter de un lector nunca pulsa el botón predeterminado de un diálogo ni
// ninguna acción. Donde el foco está en un campo que recibe códigos la ráfaga sigue su
// camino como siempre; si no, sus caracteres se quitan del campo donde cayeron y el código:
//  - va al receptor de códigos (el buscador del editor de ventas) si se ve y no hay diálogo;
//  - se guarda si hay un diálogo encima del receptor, y le llega al cerrarse el último;
//  - si no hay receptor, se rechaza con un aviso que lo dice.
// Fuera de un diálogo, en cualquier otro campo de texto, lo escaneado se queda donde cayó.
//
// El Enter de una persona sigue haciendo lo de siempre.
class EntradaLectorTeclado : public QObject {
    Q_OBJECT
public:
    // Lo más que separa dos teclas del lector. Una persona que teclea rápido deja unos
    // 80 ms o más entre tecla y tecla sostenidamente; un lector, de 1 a 20.
    static constexpr qint64 pausaMaximaUs = 40'000;
    // Lo menos que escribe un lector antes de su Enter: dos o tres teclas seguidas también
    // salen juntas de una persona.
    static constexpr int minimoCaracteres = 4;

    // Una por proceso; instalarla otra vez no hace nada.
    static EntradaLectorTeclado& instalar();
    static EntradaLectorTeclado* actual();

    // El campo donde se escanea a propósito (un buscador de artículos, un código de barras,
    // la captura del lector).
    static void marcarTomaCodigos(QWidget* campo);
    static bool tomaCodigos(const QWidget* campo);

    // El buscador que recibe lo escaneado donde no cabía. `entregar` recibe los códigos en el
    // orden en que se leyeron; `libre` dice si puede recibirlos ya (no, mientras cobra). El
    // campo también queda como el que toma códigos.
    struct Receptor {
        std::function<void(QStringList)> entregar;
        std::function<bool()> libre;
    };
    static void ponerReceptor(QWidget* campo, Receptor receptor);

    // Los códigos leídos mientras un diálogo tapaba al receptor.
    const QStringList& pendientes() const { return pendientes_; }
    // Entrega lo pendiente si ya no hay diálogo y el receptor está libre; quien lo tenía
    // ocupado avisa con esto al quedar libre.
    void entregarPendientes();

    static QString textoRechazo(const QString& codigo);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    EntradaLectorTeclado();

    struct RafagaEnCurso {
        QPointer<QWidget> destino;
        QString texto;
        qint64 ultimaUs = 0;
        // Lo que tenía el campo antes de la primera tecla, para quitar lo que el lector escribió.
        bool conCopia = false;
        QString textoPrevio;
        int cursorPrevio = 0;
    };
    struct ReceptorRegistrado {
        QPointer<QWidget> campo;
        Receptor receptor;
    };

    bool teclaPulsada_(QWidget* destino, QKeyEvent* tecla);
    void atenderRafaga_(QWidget* destino, const QString& codigo);
    void deshacer_();
    const ReceptorRegistrado* receptorEn_(const QWidget* ventana) const;

    RafagaEnCurso rafaga_;
    QList<ReceptorRegistrado> receptores_;
    QStringList pendientes_;
    // La ventana del receptor que los espera.
    QPointer<QWidget> ventanaPendientes_;
    bool entregaProgramada_ = false;
};

} // namespace nuvra

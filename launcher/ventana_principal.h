#pragma once

#include <QMainWindow>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace nuvra::lanzador {

// La ventana principal del programa: su título con la versión, su lugar y tamaño al
// restaurarse, el tamaño mínimo de toda la ventana (marco incluido) y, en Windows, la barra
// de título clara u oscura como la del sistema.
class VentanaPrincipal : public QMainWindow {
    Q_OBJECT
public:
    static constexpr QPoint kOrigen{10, 10};
    static constexpr QSize kTamano{1280, 720};
    static constexpr QSize kMinimo{900, 600};

    VentanaPrincipal();

    // El lugar de la ventana entera al abrirse y al restaurarse: 1280 × 720 en (10, 10) donde
    // cabe en el área libre de la pantalla; si no, lo que quepa de ese tamaño, centrado en ella.
    static QRect lugarInicial(const QRect& disponible);
    // El tamaño mínimo, que tampoco pasa del área libre.
    static QSize minimoEn(const QRect& disponible);

    // "Nuvra v" + versión + "-b" + compilación.
    static QString titulo();

    // El icono de la ventana. Leer cualquier imagen abre antes todos los complementos de
    // imágenes de Qt (unos diez, con sus bibliotecas): el arranque lo pone tras el primer
    // fotograma, que no lo necesita.
    void ponerIcono();

    // Lo que pide un segundo arranque: la ventana maximizada vuelve a su tamaño normal, la
    // minimizada a como estaba antes (maximizada si lo estaba), y pasa al frente hasta donde el
    // sistema lo permite.
    void traerAlFrente();

protected:
#ifdef Q_OS_WIN
    bool nativeEvent(const QByteArray& tipo, void* mensaje, qintptr* resultado) override;
#endif
};

} // namespace nuvra::lanzador

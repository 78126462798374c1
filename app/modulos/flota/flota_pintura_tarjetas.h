#pragma once

#include <QFont>
#include <QFrame>
#include <QString>
#include <QStringList>
#include <functional>

class QColor;
class QPainter;
class QRect;
class QVBoxLayout;
class QWidget;

namespace nuvra {

// Una tarjeta (o renglón) que hace algo al tocarla: un fallo del día, un documento.
class TarjetaTocableFlota : public QFrame {
public:
    explicit TarjetaTocableFlota(std::function<void()> alTocar);

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    std::function<void()> alTocar_;
};

// Los renglones que ocupa `texto` en `ancho` px con `fuente`: 1 o, si no cabe, `maximo`.
int renglonesTarjetaFlota(const QString& texto, const QFont& fuente, int ancho, int maximo);

// Pinta `texto` desde (x, y) en `ancho` px, partido en palabras hasta `renglones` renglones,
// el último con «…» si aún sobra. Devuelve el alto usado.
int pintarRenglonesTarjetaFlota(QPainter* p, int x, int y, int ancho, const QString& texto,
                                const QFont& fuente, const QColor& color, int renglones);

// Los textos de una tarjeta, centrados en alto dentro de `area`: el título (15 px, seminegrita)
// y debajo los renglones (13 px, en el color variante). En una tarjeta angosta cada uno puede
// ocupar dos renglones.
void pintarTextosTarjetaFlota(QPainter* p, const QRect& area, const QFont& base, const QString& titulo,
                              const QStringList& renglones, bool angosto);
// El alto que ocupan esos textos en `ancho` px.
int altoTextosTarjetaFlota(const QFont& base, int ancho, const QString& titulo, const QStringList& renglones,
                           bool angosto);

// La fuente de los textos de una tarjeta: tamaño en px y si va en seminegrita.
QFont fuenteTarjetaFlota(const QFont& base, int px, bool seminegrita);

class ListaAltoContenido;

// La página de una pestaña de la flota: todo su contenido se desplaza junto, con 16 px de
// margen. `clave` nombra el área ("desplazable" + clave) y el cuerpo ("cuerpo" + clave).
struct PaginaPestanaFlota {
    QWidget* cuerpo = nullptr;
    QVBoxLayout* columna = nullptr;
};
PaginaPestanaFlota paginaPestanaFlota(QWidget* pestana, const QString& clave, int separacion);

// La lista de tarjetas de una pestaña: mide su alto por sus renglones y no pone borde propio.
ListaAltoContenido* listaTarjetasFlota(QWidget* padre, const QString& nombre);
// Lo mismo con tarjetas de alto propio, que dependen del ancho (renglones, globos que bajan):
// la lista mide la suma de sus filas y se vuelve a medir cada vez que cambia de ancho.
ListaAltoContenido* listaTarjetasAltoVariableFlota(QWidget* padre, const QString& nombre);

// Si la pestaña de `ancho` px pide tarjetas angostas (textos en dos renglones) y eso cambió
// respecto de `angosto`, lo cambia y contesta true: la lista se vuelve a medir.
bool cambioAnchoTarjetasFlota(int ancho, bool& angosto);

} // namespace nuvra

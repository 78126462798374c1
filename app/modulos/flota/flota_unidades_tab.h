#pragma once

#include "marco/json/json.h"
#include "modulos/flota/flota_cuerpos_tab.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <qcoro/qcorotask.h>

class QListView;
class QPainter;
class QStackedWidget;

class QAbstractItemView;

namespace nuvra {

class FlotaController;
class MiniaturasRemotas;

// Los dos globos del resumen de recorrido de una unidad: los kilómetros (con el prefijo
// delante, "Hoy " en la lista) y los litros aproximados.
class BadgesRecorrido : public QWidget {
    Q_OBJECT
public:
    BadgesRecorrido(Json resumen, QString prefijo, QWidget* parent = nullptr);

    // Los números del resumen: `km` y `litros` leídos como decimales desde su texto, 0 si no.
    static double km(const Json& resumen);
    static double litros(const Json& resumen);
    // Dos decimales entre 0 y 1, uno en los demás: 0 → "0.0", 0.25 → "0.25", 12.34 → "12.3".
    static QString fmt(double x);
    static QString textoKm(const Json& resumen, const QString& prefijo);
    static QString textoLitros(const Json& resumen);

    // Lo que va entre el texto de encima y los globos.
    static constexpr int kSeparacionArriba = 6;
    // Alto de la fila a un ancho dado (los globos bajan de renglón enteros si no caben) y su
    // dibujo; los delegados de las listas (unidades, flotilla de la hoja) pintan con lo mismo.
    static int alto(const Json& resumen, const QString& prefijo, int ancho);
    static void pintar(QPainter* p, const QRect& zona, const Json& resumen, const QString& prefijo);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Json resumen_;
    QString prefijo_;
};

// La miniatura redonda de una unidad: su foto o, sin foto, el coche (naranja si necesita
// atención, verde azulado si no).
class ThumbUnidad : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLado = 40;

    ThumbUnidad(QString fotoUrl, bool alerta, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {kLado, kLado}; }
    // `foto` nula: el coche.
    static void pintar(QPainter* p, const QRect& zona, const QImage& foto, bool conFoto, bool alerta);
    // La foto de `foto` a la medida de la miniatura, si la caché ya la tiene; si no, la pide y
    // vuelve a pintar la lista cuando llegue.
    static QImage imagenEnLista(MiniaturasRemotas& fotos, QAbstractItemView* vista, const QString& foto);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QCoro::Task<> cargar_();

    QString fotoUrl_;
    bool alerta_;
    QImage foto_;
};

// El chip "Unidades": una tarjeta por unidad con su resumen de hoy. Tocar una abre su
// detalle y el lápiz su formulario (las dos cosas solo para quien administra unidades).
// F5 en la lista vuelve a cargar.
class UnidadesTab : public QWidget {
    Q_OBJECT
public:
    UnidadesTab(FlotaController& c, EditarUnidadFlota editar, QWidget* parent = nullptr);
    ~UnidadesTab() override;

    // Lo que dice cada renglón de una tarjeta (sin los globos).
    static bool alertaDe(const Json& unidad);
    static QStringList renglonesDe(const Json& unidad);

    // Dónde está el lápiz dentro de la tarjeta de una fila.
    static QRect zonaEditar(const QRect& fila);
    QListView* lista() const { return lista_; }

    // Lo que hace tocar la fila (como un clic en la tarjeta o en su lápiz).
    void tocarFila(int fila);
    void editarFila(int fila);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    FlotaController& c_;
    EditarUnidadFlota editar_;
    QListView* lista_ = nullptr;
    QStackedWidget* pila_ = nullptr;
    std::unique_ptr<MiniaturasRemotas> fotos_;
};

} // namespace nuvra

#pragma once

#include <QFrame>
#include <QPointer>

class QLabel;
class QListView;
class QVBoxLayout;

namespace nuvra {

class AppTextfieldRedondeado;
class BotonIcono;
class CrearVentaController;
class ModeloResultadosVenta;

// La barra del buscador de artículos del editor: el campo (Enter agrega), "Precarga",
// "Kit" (solo mientras hay kits) y "Escanear artículo".
class BuscadorVentaBloque : public QFrame {
    Q_OBJECT
public:
    explicit BuscadorVentaBloque(CrearVentaController& controller, QWidget* parent = nullptr);

    static inline const QString pista =
        QStringLiteral(u"Código o nombre · Enter agrega · F2 cobra · Esc limpia");

    AppTextfieldRedondeado* campo() const { return campo_; }

private:
    void refrescarKits_();
    void recibirEscaneos_(CrearVentaController& controller);

    QPointer<CrearVentaController> c_;
    AppTextfieldRedondeado* campo_ = nullptr;
    BotonIcono* kit_ = nullptr;
};

// Los resultados bajo el buscador: nada sin texto, la oferta de crear el artículo sin
// resultados, o los primeros seis renglones. Se rehace con "buscador".
class ResultadosBusquedaVentaBloque : public QFrame {
    Q_OBJECT
public:
    static constexpr int maximoRenglones = 6;

    explicit ResultadosBusquedaVentaBloque(CrearVentaController& controller, QWidget* parent = nullptr);

    void reconstruir();
    QListView* lista() const { return lista_; }
    // Agrega el artículo del renglón `fila`, como al tocarlo.
    void agregarFila(int fila);

private:
    QPointer<CrearVentaController> c_;
    QVBoxLayout* columna_ = nullptr;
    QFrame* tarjeta_ = nullptr;
    QListView* lista_ = nullptr;
    ModeloResultadosVenta* modelo_ = nullptr;
    QWidget* sinResultados_ = nullptr;
};

// La tira "También compatible con tu selección" tras agregar un artículo. Se rehace con
// "compatibles" y solo se ve con un ancla que tiene compatibles.
class CompatiblesPostAddBloque : public QFrame {
    Q_OBJECT
public:
    explicit CompatiblesPostAddBloque(CrearVentaController& controller, QWidget* parent = nullptr);

    void reconstruir();

private:
    QPointer<CrearVentaController> c_;
    QVBoxLayout* columna_ = nullptr;
    QWidget* seccion_ = nullptr;
};

} // namespace nuvra

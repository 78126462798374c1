#pragma once

#include <QWidget>

class QListView;

namespace nuvra {

class CompatibilidadArticulosController;

// "Compatibilidad": la lista de grupos de compatibilidad con su menú por renglón, el botón
// de los ocultos, recargar y "Nuevo grupo".
class CompatibilidadArticulosPantalla : public QWidget {
    Q_OBJECT
public:
    explicit CompatibilidadArticulosPantalla(QWidget* parent = nullptr);

    QListView* lista() const { return lista_; }
    // Abre el menú del renglón n (lo mismo que tocar su botón de opciones).
    void abrirMenuDe(int fila);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    CompatibilidadArticulosController& c_;
    QListView* lista_ = nullptr;
};

} // namespace nuvra
